using System;
using System.Globalization;
using VaravEngine;

namespace NavigationScripts
{
    // Walks from the west room to the east one through the door and notes, once, that it stopped
    // within its stopping distance.
    public class DoorWalker : MonoBehaviour
    {
        public static Vector3 Target = new Vector3(7.5f, 0.0f, 0.5f);
        NavMeshAgent m_Agent;
        bool m_Arrived;

        void Start()
        {
            m_Agent = GetComponent<NavMeshAgent>();
            m_Agent.stoppingDistance = 0.1f;
            Trace.Add("start " + m_Agent.SetDestination(Target));
        }

        void Update()
        {
            if (!m_Arrived && !m_Agent.pathPending && m_Agent.remainingDistance <= 0.1f)
            {
                m_Arrived = true;
                Trace.Add("arrived");
            }
        }
    }

    // The public navigation members over the two rooms (west x 0..4, east x 5..9, z 0..5, a door at
    // x 4..5, z 2..3, and a link over the wall from (3.5, 0, 4.5) to (5.5, 0, 4.5)); each answers a
    // text of what came back or was raised.
    public static class ApiCases
    {
        public static readonly Vector3 West = new Vector3(1.5f, 0.0f, 0.5f);
        public static readonly Vector3 East = new Vector3(7.5f, 0.0f, 0.5f);

        static string F(float v)
        {
            if (float.IsPositiveInfinity(v))
                return "inf";
            if (float.IsNegativeInfinity(v))
                return "-inf";
            return v.ToString("0.###", CultureInfo.InvariantCulture);
        }

        // Exact, for values below the short form's reach.
        static string Exact(float v) { return v.ToString("R", CultureInfo.InvariantCulture); }

        static string V(Vector3 v) { return "(" + F(v.x) + ", " + F(v.y) + ", " + F(v.z) + ")"; }

        static string Hit(NavMeshHit hit)
        {
            return V(hit.position) + " " + V(hit.normal) + " " + F(hit.distance) + " " + hit.mask + " " + hit.hit;
        }

        static string Count(Array array) { return array == null ? "null" : array.Length.ToString(); }

        static string Raised(Action call)
        {
            try
            {
                call();
                return "returned";
            }
            catch (NullReferenceException e)
            {
                return "NullReferenceException[" + e.Message + "]";
            }
        }

        static bool SameCorners(Vector3[] a, Vector3[] b)
        {
            if (a.Length != b.Length)
                return false;
            for (int i = 0; i < a.Length; ++i)
                if (a[i] != b[i])
                    return false;
            return true;
        }

        public static string QueriesWithoutAMesh()
        {
            NavMeshHit ray, edge, sample;
            bool blocked = NavMesh.Raycast(new Vector3(1, 0, 1), new Vector3(3, 0, 1), out ray, NavMesh.AllLayers);
            bool found = NavMesh.FindClosestEdge(new Vector3(1, 0, 1), out edge, NavMesh.AllLayers);
            bool sampled = NavMesh.SamplePosition(new Vector3(1, 0, 1), out sample, 10.0f, NavMesh.AllLayers);
            NavMeshTriangulation triangles = NavMesh.CalculateTriangulation();
            NavMesh.AddOffMeshLinks();
            NavMesh.RestoreNavMesh();
            return blocked + " " + Hit(ray) + " | " + found + " " + Hit(edge) + " | " + sampled + " " + Hit(sample) + " | " +
                   Count(triangles.vertices) + " " + Count(triangles.indices) + " " + Count(triangles.layers);
        }

        public static string Triangulation()
        {
            NavMeshTriangulation triangles = NavMesh.CalculateTriangulation();
            return Count(triangles.vertices) + " " + Count(triangles.indices) + " " + Count(triangles.layers);
        }

        public static string FreshPath()
        {
            NavMeshPath path = new NavMeshPath();
            return Count(path.corners) + " " + (int)path.status;
        }

        public static string CornersAreCachedPerCalculation()
        {
            NavMeshPath path = new NavMeshPath();
            bool found = NavMesh.CalculatePath(West, East, NavMesh.AllLayers, path);
            Vector3[] first = path.corners;
            bool same = ReferenceEquals(first, path.corners);
            first[0] = new Vector3(-7, 0, 0);
            bool changeSeen = path.corners[0].x == -7;
            NavMesh.CalculatePath(West, East, NavMesh.AllLayers, path);
            Vector3[] second = path.corners;
            bool renewed = !ReferenceEquals(first, second) && second[0] == West;
            bool lost = NavMesh.CalculatePath(new Vector3(50, 0, 50), East, NavMesh.AllLayers, path);
            bool renewedWhenLost = !ReferenceEquals(second, path.corners);
            return found + " " + same + " " + changeSeen + " " + renewed + " " + lost + " " + renewedWhenLost;
        }

        public static string NullPath()
        {
            return Raised(() => NavMesh.CalculatePath(West, East, NavMesh.AllLayers, null));
        }

        public static string SampleBeyondReach()
        {
            NavMeshHit hit;
            bool sampled = NavMesh.SamplePosition(new Vector3(4.5f, 0, 9), out hit, 1.0f, NavMesh.AllLayers);
            return sampled + " " + Hit(hit);
        }

        public static string ThroughTheDoor()
        {
            NavMeshPath path = new NavMeshPath();
            bool found = NavMesh.CalculatePath(West, East, NavMesh.AllLayers, path);
            Vector3[] corners = path.corners;
            if (corners.Length < 2)
                return found + " " + path.status + " " + corners.Length + " corners";
            bool eastwards = true;
            int door = -1;
            for (int i = 1; i < corners.Length; ++i)
            {
                eastwards &= corners[i].x >= corners[i - 1].x;
                if (corners[i - 1] == new Vector3(4, 0, 2) && corners[i] == new Vector3(5, 0, 2))
                    door = i;
            }
            return found + " " + path.status + " " + V(corners[0]) + " " + V(corners[corners.Length - 1]) + " " + eastwards +
                   " " + (door > 0);
        }

        public static string AgentDefaults(NavMeshAgent agent)
        {
            string text = F(agent.speed) + " " + F(agent.angularSpeed) + " " + F(agent.acceleration) + " " +
                          F(agent.stoppingDistance) + " " + F(agent.radius) + " " + F(agent.height) + " " +
                          F(agent.baseOffset) + " " + agent.avoidancePriority + " " + agent.obstacleAvoidanceType + " " +
                          agent.walkableMask + " " + agent.autoTraverseOffMeshLink + " " + agent.autoBraking + " " +
                          agent.autoRepath + " " + agent.updatePosition + " " + agent.updateRotation;
            agent.speed = -1;
            agent.radius = 0;
            return text + " | " + F(agent.speed) + " " + Exact(agent.radius);
        }

        public static string PathCopies(NavMeshAgent agent)
        {
            NavMeshPath calculated = new NavMeshPath();
            agent.CalculatePath(East, calculated);
            agent.SetPath(calculated);
            NavMeshPath first = agent.path;
            NavMeshPath second = agent.path;
            bool distinct = !ReferenceEquals(first, second);
            bool equal = first.corners.Length >= 2 && SameCorners(first.corners, second.corners);
            string raised = Raised(() => agent.path = null);
            bool kept = agent.hasPath && SameCorners(agent.path.corners, first.corners);
            return distinct + " " + equal + " " + raised + " " + kept;
        }

        public static string StopKeepsTheUpdates(NavMeshAgent agent)
        {
            agent.updateRotation = false;
            agent.SetDestination(East);
            agent.Stop();
            return agent.updatePosition + " " + agent.updateRotation;
        }

        public static string OffTheMesh(NavMeshAgent agent)
        {
            bool first = agent.SetDestination(East);
            bool second = agent.SetDestination(East);
            NavMeshHit hit;
            bool edge = agent.FindClosestEdge(out hit);
            bool calculated = agent.CalculatePath(East, new NavMeshPath());
            return first + " " + second + " " + edge + " " + calculated + " " + F(agent.remainingDistance);
        }

        public static string LinkDataOffALink(NavMeshAgent agent)
        {
            OffMeshLinkData data = agent.currentOffMeshLinkData;
            return data.valid + " " + (data.offMeshLink == null) + " " + V(data.startPos) + " " + V(data.endPos);
        }

        public static string HoldAtLinksAndCross(NavMeshAgent agent)
        {
            agent.autoTraverseOffMeshLink = false;
            return agent.SetDestination(new Vector3(6.5f, 0, 4.5f)).ToString();
        }

        public static string LinkDataOnTheLink(NavMeshAgent agent, OffMeshLink link)
        {
            OffMeshLinkData data = agent.currentOffMeshLinkData;
            string text = agent.isOnOffMeshLink + " " + data.valid + " " + (data.offMeshLink == link) + " " +
                          V(data.startPos) + " " + V(data.endPos);
            agent.CompleteOffMeshLink();
            return text;
        }

        public static string ObstacleRadius(NavMeshObstacle obstacle)
        {
            obstacle.radius = 0;
            return Exact(obstacle.radius);
        }

        public static string HitRecord()
        {
            NavMeshHit hit = new NavMeshHit();
            hit.hit = true;
            hit.mask = 1 << 5;
            hit.distance = 2.5f;
            string text = hit.hit + " " + hit.mask + " " + F(hit.distance);
            hit.hit = false;
            return text + " " + hit.hit;
        }
    }
}

namespace NavigationScripts
{
    // Walks east along the room's straight route and notes when it is there.
    public class CrossingWalker : MonoBehaviour
    {
        public static bool Arrived;
        NavMeshAgent m_Agent;

        void Start()
        {
            Arrived = false;
            m_Agent = GetComponent<NavMeshAgent>();
            m_Agent.stoppingDistance = 0.1f;
            Trace.Add("start " + m_Agent.SetDestination(new Vector3(7.5f, 0.0f, 1.5f)));
        }

        void Update()
        {
            if (!Arrived && !m_Agent.pathPending && m_Agent.remainingDistance <= 0.1f)
            {
                Arrived = true;
                Trace.Add("arrived");
            }
        }
    }

    // A crate that cuts itself out of the mesh from Start and takes its obstacle away once the
    // walker is across.
    public class CarvingCrate : MonoBehaviour
    {
        NavMeshObstacle m_Obstacle;

        void Start()
        {
            m_Obstacle = GetComponent<NavMeshObstacle>();
            m_Obstacle.carving = true;
            Trace.Add("carving " + m_Obstacle.carving);
        }

        void Update()
        {
            if (m_Obstacle != null && CrossingWalker.Arrived)
            {
                Destroy(m_Obstacle);
                m_Obstacle = null;
                Trace.Add("destroyed");
            }
        }
    }
}
