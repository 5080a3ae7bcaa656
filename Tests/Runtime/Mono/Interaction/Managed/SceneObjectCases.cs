using System;
using System.Globalization;
using qor.Varav;
using VaravEngine;

namespace InteractionCases
{
    // Screen anchoring, the GUI camera, the root objects and the shared beacon object.
    public static class SceneObjectCases
    {
        static string N(float value)
        {
            double rounded = Math.Round(value, 3);
            if (rounded == 0.0)
                rounded = 0.0;
            return rounded.ToString("0.###", CultureInfo.InvariantCulture);
        }

        static string V(Vector3 v) { return "(" + N(v.x) + "," + N(v.y) + "," + N(v.z) + ")"; }

        // An orthographic camera whose world x and y are the screen's pixels, looking along +z from z = 0.
        static Camera OneToOne(float width, float height)
        {
            Camera camera = new GameObject("OneToOne").AddComponent<Camera>();
            camera.orthographic = true;
            camera.orthographicSize = height * 0.5f;
            camera.transform.position = new Vector3(width * 0.5f, height * 0.5f, 0f);
            return camera;
        }

        public static string Anchors()
        {
            Camera camera = OneToOne(qorSystem.GetScreenWidth(), qorSystem.GetScreenHeight());
            Bounds bounds = new Bounds(new Vector3(310f, 190f, 5f), new Vector3(100f, 40f, 2f));
            string text = "";
            for (int anchor = 0; anchor <= 11; anchor++)
            {
                Vector3 placed = qorScreenProjection.ScreenAnchor((qorScreenProjection.EAnchor)anchor, camera,
                                                                  new Vector3(300f, 200f, 5f), bounds);
                text += (anchor == 0 ? "" : " ") + (qorScreenProjection.EAnchor)anchor + V(placed);
            }
            return text;
        }

        // Off the screen to the left and below it: the bounds still end on the chosen edges.
        public static string AnchorFromOffScreen()
        {
            Camera camera = OneToOne(qorSystem.GetScreenWidth(), qorSystem.GetScreenHeight());
            Bounds bounds = new Bounds(new Vector3(-480f, -290f, 5f), new Vector3(100f, 40f, 2f));
            Vector3 position = new Vector3(-500f, -300f, 5f);
            return V(qorScreenProjection.ScreenAnchor(qorScreenProjection.EAnchor.TopRight, camera, position, bounds)) + " " +
                   V(qorScreenProjection.ScreenAnchor(qorScreenProjection.EAnchor.BottomLeft, camera, position, bounds));
        }

        public static string EdgePoints()
        {
            Camera camera = OneToOne(qorSystem.GetScreenWidth(), qorSystem.GetScreenHeight());
            qorGui3dAnchor rig = camera.gameObject.AddComponent<qorGui3dAnchor>();
            Bounds bounds = new Bounds(new Vector3(310f, 190f, 5f), new Vector3(100f, 40f, 2f));
            Vector3 position = new Vector3(300f, 200f, 5f);
            return V(qorScreenProjection.ScreenEdgePoint(qorScreenProjection.EAnchor.TopLeft, rig, position)) + " " +
                   V(qorScreenProjection.ScreenEdgePoint(qorScreenProjection.EAnchor.Center, rig, position)) + " " +
                   V(qorScreenProjection.ScreenEdgePoint(qorScreenProjection.EAnchor.Right, rig, position)) + " clamped " +
                   V(qorScreenProjection.ScreenAnchorClamped(qorScreenProjection.EAnchor.TopLeft, rig, position, bounds));
        }

        static string Describe(Camera camera)
        {
            Rect rect = camera.rect;
            Color background = camera.backgroundColor;
            return camera.gameObject.name + " at " + V(camera.transform.position) + " ortho " + camera.orthographic + " size " +
                   N(camera.orthographicSize) + " clear " + (int)camera.clearFlags + " background " + N(background.r) +
                   N(background.g) + N(background.b) + N(background.a) + " rect " + N(rect.X) + "," + N(rect.Y) + "," +
                   N(rect.Width) + "," + N(rect.Height) + " depth " + N(camera.depth) + " occlusion " +
                   camera.useOcclusionCulling + " layer " + camera.gameObject.layer + " mask " + camera.cullingMask;
        }

        static Camera MainCamera()
        {
            GameObject main = new GameObject("Main");
            main.tag = "MainCamera";
            return main.AddComponent<Camera>();
        }

        public static string GuiCamera(string layerText)
        {
            int layer = int.Parse(layerText, CultureInfo.InvariantCulture);
            Camera main = MainCamera();
            main.cullingMask = 0x7FFF;
            qorGui3dAnchor rig = qorSceneObjects.CreateGuiCamera(layer, 1f);
            return Describe(rig.GetCamera()) + " | main mask " + main.cullingMask + " | rig on the camera " +
                   (rig.gameObject == rig.GetCamera().gameObject);
        }

        public static string GuiCameraWithoutMain()
        {
            qorGui3dAnchor rig = qorSceneObjects.CreateGuiCamera(9, 1f);
            return Describe(rig.GetCamera());
        }

        public static string GuiCameraAtOrigin()
        {
            Camera main = MainCamera();
            main.cullingMask = -1;
            qorGui3dViewport viewport = qorSceneObjects.CreateGuiCameraAtOrigin(10, 2f);
            Camera camera = viewport.GetComponent<Camera>();
            return Describe(camera) + " | main mask " + main.cullingMask;
        }

        public static string Roots()
        {
            qorZorvaSession session = qorSceneObjects.CreateHomeRoot();
            qorZorvaHome home = qorSceneObjects.CreateAppRoot();
            Application.targetFrameRate = 30;
            qorSystem system = qorSceneObjects.CreateGuiRoot("GuiRoot", 60);
            GameObject gui = system.gameObject;
            return "session " + session.gameObject.name + " | home " + home.gameObject.name + " | gui " + gui.name + " frame rate " + Application.targetFrameRate + " sampler " +
                   (gui.GetComponent<qorCamera3dManipulator>() != null) + " built under it " +
                   (qorGui3dFactory.GuiRoot == gui) + " system instance " + (qorSystem.instance == system);
        }

        public static string QuadObjects()
        {
            GameObject plain = qorSceneObjects.CreateQuadObject(3f, 2f, Color.Red, -1, false);
            GameObject boxed = qorSceneObjects.CreateQuadObject(3f, 2f, Color.Red, 12, true);
            MeshRenderer renderer = plain.GetComponent<MeshRenderer>();
            BoxCollider box = boxed.GetComponent<BoxCollider>();
            return plain.name + " layer " + plain.layer + " collider " + (plain.GetComponent<BoxCollider>() != null) +
                   " vertices " + plain.GetComponent<MeshFilter>().mesh.vertexCount + " shadows " + renderer.castShadows +
                   renderer.receiveShadows + " enabled " + renderer.enabled + " | layer " + boxed.layer + " trigger " +
                   box.isTrigger + " size " + V(box.size) + " centre " + V(box.center);
        }

        static int stopped;

        public static string Singleton()
        {
            qorBeaconReceiverComponent first = qorVaravUtility.CreateSingleton("uuid-1", "region-1");
            first.Controller.StoppedHandler = controller => stopped++;
            first.name = "Renamed";
            qorBeaconReceiverComponent second = qorVaravUtility.CreateSingleton("uuid-2", "region-2");
            iBeaconReceiver receiver = second.GetComponent<iBeaconReceiver>();
            return "same " + (first == second) + " name " + second.gameObject.name + " receivers " +
                   ReceiverCount() + " uuid " + receiver.UUID + " region " + receiver.regionIdentifier;
        }

        static int ReceiverCount()
        {
            return VaravEngine.Object.FindObjectsOfType<iBeaconReceiver>().Length;
        }

        public static string DestroySingleton()
        {
            stopped = 0;
            qorBeaconReceiverComponent kept = qorVaravUtility.SharedBeaconReceiver;
            kept.Controller.StoppedHandler = controller => stopped++;
            qorVaravUtility.DestroySingleton();
            qorVaravUtility.DestroySingleton();
            return "stopped " + stopped + " kept " + (qorVaravUtility.SharedBeaconReceiver == null) + " present " + (bool)kept;
        }

        public static string AfterDestroy()
        {
            string gone = "object gone " + (GameObject.Find(qorVaravUtility.BeaconObjectName) == null);
            qorBeaconReceiverComponent again = qorVaravUtility.CreateSingleton("uuid-3", "region-3");
            string text = gone + " | new " + again.gameObject.name + " " + again.GetComponent<iBeaconReceiver>().UUID;
            qorVaravUtility.DestroySingleton();
            return text;
        }
    }
}
