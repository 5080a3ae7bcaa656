// The deferred path's depth-normals texture from its depth and world-space normals, in the
// encoding of "Hidden/Camera-DepthNormalTexture": the view normal's stereographic projection in red
// and green, the depth over the far plane in blue and alpha.
Shader "Hidden/Internal-CombineDepthNormals" {
SubShader {
	Pass {
		ZTest Always Cull Off ZWrite Off
		Fog { Mode Off }
		Program "vp" {
			SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
varying highp vec2 v_uv;
void main ()
{
	highp float depth = texture2D (_CameraDepthTexture, v_uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = texture2D (_CameraNormalsTexture, v_uv).xyz * 2.0 - 1.0;
	highp vec3 n = normalize ((_WorldToCamera * vec4 (world, 0.0)).xyz) * vec3 (1.0, 1.0, -1.0);
	highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
	highp vec2 depthBytes = fract (vec2 (1.0, 255.0) * clamp (eye * _ProjectionParams.w, 0.0, 0.999));
	depthBytes.x -= depthBytes.y / 255.0;
	gl_FragColor = vec4 (enc, depthBytes);
}
#endif
"
			}
			SubProgram "gles3" {
"!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
void main ()
{
	gl_Position = glstate_matrix_mvp * _glesVertex;
	v_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp mat4 _WorldToCamera;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
in highp vec2 v_uv;
out mediump vec4 _glesFragColor;
void main ()
{
	highp float depth = texture (_CameraDepthTexture, v_uv).x;
	highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
	highp vec3 world = texture (_CameraNormalsTexture, v_uv).xyz * 2.0 - 1.0;
	highp vec3 n = normalize ((_WorldToCamera * vec4 (world, 0.0)).xyz) * vec3 (1.0, 1.0, -1.0);
	highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
	highp vec2 depthBytes = fract (vec2 (1.0, 255.0) * clamp (eye * _ProjectionParams.w, 0.0, 0.999));
	depthBytes.x -= depthBytes.y / 255.0;
	_glesFragColor = vec4 (enc, depthBytes);
}
#endif
"
			}
		}
	}
}
Fallback Off
}
